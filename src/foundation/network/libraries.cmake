# The directory-service binding and the interface identifiers of its objects.
target_link_libraries(${target} PUBLIC activeds adsiid)
