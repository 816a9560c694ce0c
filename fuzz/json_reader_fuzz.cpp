// libFuzzer target: any bytes as a JSON file must parse or fail with a message, and
// whatever parses must be written in the file form and read back to the same value.
// Built from fuzz/ (see fuzz/CMakeLists.txt):
//   CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja && cmake --build build-fuzz --target json_reader_fuzz
//   mkdir -p build-fuzz/corpus-json
//   build-fuzz/json_reader_fuzz -max_total_time=600 build-fuzz/corpus-json fuzz/seeds/json

#include "util/JsonReader.h"
#include "util/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto parsed = zarn::parse_json(bytes);
    if (!parsed)
        return 0;
    const std::string written = zarn::to_file_form(*parsed);
    const auto again = zarn::parse_json(written);
    if (!again || zarn::to_file_form(*again) != written)
        std::abort();
    return 0;
}
