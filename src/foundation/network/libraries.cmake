# The directory-service binding and the interface identifiers of its objects; the Internet services of HTTP GET.
target_link_libraries(${target} PUBLIC activeds adsiid wininet)
