# The event log read back through WMI.
target_link_libraries(${target} PUBLIC wbemuuid ole32 oleaut32)
