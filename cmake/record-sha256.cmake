# Writes the SHA-256 of a program as the linker has just written it, as sha256sum prints it:
#   cmake -DFILE=<program> -DRECORD=<record file> -P record-sha256.cmake
# scripts/sign signs a program only while it still has these bytes: a file copied over it later,
# even one with a newer time that the build would take for its own, is not the build's.
file(SHA256 ${FILE} sha)
get_filename_component(name ${FILE} NAME)
file(WRITE ${RECORD} "${sha}  ${name}\n")
