# Copies SRC to DST only when DST does not exist yet: a picture the school put
# beside the program is never replaced by the build.
if(NOT EXISTS "${DST}")
    configure_file("${SRC}" "${DST}" COPYONLY)
endif()
