# The event log read back through WMI; the user database and path matching of the account routines.
target_link_libraries(${target} PUBLIC wbemuuid ole32 oleaut32 netapi32 shlwapi psapi)
