// libFuzzer target: any bytes as a rules file must give tables or a message,
// never a crash. Build (outside the default build), from the source tree:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc/core \
//     -DZARN_SOURCE_DIR='"."' fuzz/rules_file_fuzz.cpp src/core/util/*.cpp \
//     $(ls src/core/rules/*.cpp | grep -v RulesCheck) src/core/startup/Folders.cpp \
//     -ltomlplusplus -DTOML_HEADER_ONLY=0 -DTOML_SHARED_LIB=1 -o fuzz/rules_file_fuzz
//   fuzz/rules_file_fuzz -max_total_time=600 fuzz/corpus-rules/ language_files/ tests/fixtures/rules/

#include "rules/RuleTablesBuilder.h"
#include "rules/TomlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto config = zarn::parse_toml(text);
    if (config)
        (void)zarn::build_rule_tables(*config, "fuzz");
    return 0;
}
