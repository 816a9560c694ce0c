// libFuzzer target: any bytes as a rules file must give tables or a message,
// never a crash. Built from fuzz/ (see fuzz/CMakeLists.txt):
//   CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja && cmake --build build-fuzz --target rules_file_fuzz
//   mkdir -p build-fuzz/corpus-rules
//   build-fuzz/rules_file_fuzz -dict=fuzz/toml.dict -max_total_time=600 build-fuzz/corpus-rules fuzz/seeds/rules

#include "rules/RuleTablesBuilder.h"
#include "rules/TomlDocument.h"

#include <nlohmann/json.hpp>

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
