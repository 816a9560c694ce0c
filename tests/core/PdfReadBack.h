#pragma once
// Reads back an uncompressed PDF as libharu writes it: per page, the texts drawn
// (font, size, baseline position, text in UTF-8 for the standard fonts) and the
// filled rectangles with their colour. Enough to check a sheet against its layout.

#include <QString>

#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace zarn::test {

struct PdfText {
    int page = 0;  // from 1
    std::string font;
    double size = 0, x = 0, y = 0;
    std::string text;  // UTF-8 for the standard fonts; raw glyph bytes otherwise
};

struct PdfRect {
    int page = 0;
    double x = 0, y = 0, w = 0, h = 0;
    int fill = 0;  // 0xRRGGBB
};

struct PdfReadBack {
    std::vector<PdfText> texts;
    std::vector<PdfRect> rects;
    int pages = 0;

    std::vector<PdfText> on_page(int page) const
    {
        std::vector<PdfText> out;
        for (const auto& t : texts)
            if (t.page == page)
                out.push_back(t);
        return out;
    }
    const PdfText* find(const std::string& text, int page = 0) const
    {
        for (const auto& t : texts)
            if (t.text == text && (page == 0 || t.page == page))
                return &t;
        return nullptr;
    }
};

namespace detail {

inline std::string object_body(const std::string& pdf, int number)
{
    const std::string head = "\n" + std::to_string(number) + " 0 obj";
    const auto at = pdf.find(head);
    if (at == std::string::npos)
        return {};
    const auto end = pdf.find("\nendobj", at);
    return pdf.substr(at + head.size(), end - at - head.size());
}

inline std::string cp1252_to_utf8(const std::string& bytes)
{
    static const char16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
        0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
        0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    QString out;
    for (unsigned char c : bytes)
        out += (c >= 0x80 && c < 0xA0) ? QChar(high[c - 0x80]) : QChar(c);
    return out.toStdString();
}

}  // namespace detail

inline PdfReadBack read_back_pdf(const std::string& pdf)
{
    PdfReadBack result;
    std::smatch m;
    const std::regex kids_re(R"(/Type /Pages\s*/Kids \[([^\]]*)\])");
    if (!std::regex_search(pdf, m, kids_re))
        return result;
    std::vector<int> pages;
    const std::string kids = m[1];
    const std::regex ref_re(R"((\d+) 0 R)");
    for (auto it = std::sregex_iterator(kids.begin(), kids.end(), ref_re); it != std::sregex_iterator(); ++it)
        pages.push_back(std::stoi((*it)[1]));
    result.pages = static_cast<int>(pages.size());

    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string page = detail::object_body(pdf, pages[p]);
        std::map<std::string, std::string> fonts;
        const std::regex font_ref(R"(/(F\d+) (\d+) 0 R)");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), font_ref); it != std::sregex_iterator();
             ++it) {
            const std::string font = detail::object_body(pdf, std::stoi((*it)[2]));
            std::smatch bm;
            if (std::regex_search(font, bm, std::regex(R"(/BaseFont /([^\s/]+))")))
                fonts[(*it)[1]] = bm[1];
        }
        std::smatch cm;
        if (!std::regex_search(page, cm, std::regex(R"(/Contents (\d+) 0 R)")))
            continue;
        const std::string content = detail::object_body(pdf, std::stoi(cm[1]));
        const auto s = content.find("stream\n");
        const auto e = content.rfind("endstream");
        const std::string ops = content.substr(s + 7, e - s - 7);

        std::vector<std::string> operands;
        double tx = 0, ty = 0, size = 0;
        std::string font;
        int fill = 0;
        std::vector<PdfRect> pending;
        std::size_t i = 0;
        auto num = [&](std::size_t k) { return std::stod(operands[operands.size() - k]); };
        while (i < ops.size()) {
            const char c = ops[i];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else if (c == '(') {
                std::string text;
                int depth = 1;
                ++i;
                while (i < ops.size() && depth > 0) {
                    char d = ops[i++];
                    if (d == '\\') {
                        char n = ops[i++];
                        if (n >= '0' && n <= '7') {
                            int v = n - '0';
                            for (int k = 0; k < 2 && ops[i] >= '0' && ops[i] <= '7'; ++k)
                                v = v * 8 + (ops[i++] - '0');
                            text += static_cast<char>(v);
                        } else {
                            text += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 't' ? '\t' : n;
                        }
                    } else {
                        if (d == '(')
                            ++depth;
                        if (d == ')' && --depth == 0)
                            break;
                        text += d;
                    }
                }
                operands.push_back("(" + text);
            } else if (c == '<') {
                const auto close = ops.find('>', i);
                std::string bytes;
                for (std::size_t k = i + 1; k + 1 < close; k += 2)
                    bytes += static_cast<char>(std::stoi(ops.substr(k, 2), nullptr, 16));
                operands.push_back("<" + bytes);
                i = close + 1;
            } else if (c == '[' || c == ']') {
                ++i;
            } else {
                std::size_t j = i;
                while (j < ops.size() && !std::isspace(static_cast<unsigned char>(ops[j])) && ops[j] != '('
                    && ops[j] != '<' && ops[j] != '[' && ops[j] != ']')
                    ++j;
                const std::string token = ops.substr(i, j - i);
                i = j;
                if (token[0] == '/' || token[0] == '-' || token[0] == '.'
                    || std::isdigit(static_cast<unsigned char>(token[0]))) {
                    operands.push_back(token);
                    continue;
                }
                if (token == "rg") {
                    fill = (static_cast<int>(std::lround(num(3) * 255)) << 16)
                        | (static_cast<int>(std::lround(num(2) * 255)) << 8)
                        | static_cast<int>(std::lround(num(1) * 255));
                } else if (token == "re") {
                    pending.push_back({static_cast<int>(p + 1), num(4), num(3), num(2), num(1), fill});
                } else if (token == "f" || token == "B") {
                    for (auto& r : pending)
                        result.rects.push_back(r);
                    pending.clear();
                } else if (token == "BT") {
                    tx = ty = 0;
                } else if (token == "Tf") {
                    size = num(1);
                    font = fonts[operands[operands.size() - 2].substr(1)];
                } else if (token == "Td") {
                    tx += num(2);
                    ty += num(1);
                } else if (token == "Tj") {
                    const std::string raw = operands.back().substr(1);
                    const bool standard = font.rfind("Helvetica", 0) == 0;
                    result.texts.push_back({static_cast<int>(p + 1), font, size, tx, ty,
                        standard ? detail::cp1252_to_utf8(raw) : raw});
                }
                operands.clear();
            }
        }
    }
    return result;
}

}  // namespace zarn::test
