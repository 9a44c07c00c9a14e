// Read by clangd alone (see .clangd), never by the compiler: fills in what clang 14 lacks of GCC 12's library.
#pragma once

#if defined(__clang__) && !__has_builtin(__builtin_source_location)
#include <cstdint>
// GCC's <source_location> needs a builtin that clang 14 doesn't have; this one answers the same questions.
namespace std {
struct source_location {
    static constexpr source_location current(const char* pFile = __builtin_FILE(),
                                             const char* pFunction = __builtin_FUNCTION(),
                                             std::uint_least32_t pLine = __builtin_LINE()) noexcept
    {
        source_location where;
        where.fFile = pFile;
        where.fFunction = pFunction;
        where.fLine = pLine;
        return where;
    }
    constexpr std::uint_least32_t line() const noexcept { return fLine; }
    constexpr std::uint_least32_t column() const noexcept { return 0; }
    constexpr const char* file_name() const noexcept { return fFile; }
    constexpr const char* function_name() const noexcept { return fFunction; }

    const char* fFile = "";
    const char* fFunction = "";
    std::uint_least32_t fLine = 0;
};
} // namespace std
#define __cpp_lib_source_location 201907L
#endif
