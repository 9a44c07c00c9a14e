# Shares and universal names of network drives.
target_link_libraries(${target} PUBLIC netapi32 mpr)
