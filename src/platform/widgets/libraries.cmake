# The accessible objects that a window's accessible name wraps.
target_link_libraries(${target} PUBLIC oleacc)
