#pragma once
// Pages the render tool knows by name. A file in this folder registers its pages
// with a static PageRegistration; the tool links every file of the folder.
//
//   static zarn::render::PageRegistration core_page{{"core", "Core page", {1260, 760},
//       [] { return make_core_page_window(); }}};

#include <QSize>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace zarn::render {

struct RenderPage {
    std::string name;  // used on the command line and in file names
    std::string description;  // shown by --list
    QSize size;  // window size to render at; empty: the page's size hint
    // Makes the page as a top-level widget; the tool shows, grabs and deletes it.
    // Called once per colour scheme, after the scheme is in force.
    std::function<QWidget*()> make;
};

class PageRegistration {
public:
    explicit PageRegistration(RenderPage page);
};

const std::vector<RenderPage>& registered_pages();

}  // namespace zarn::render
