# Regular expressions, zip archives and JPEG pictures; their headers stay inside the runtime's own sources.
target_link_libraries(${target} PUBLIC zub::pcre2 zub::zip zub::jpeg)
