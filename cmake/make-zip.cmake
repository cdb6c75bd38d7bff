# Makes the zip of the program folder, the same bytes from the same commit:
#   cmake -DZIP=<zip> -DTOP=<folder name in the zip> -DEPOCH=<seconds> -DWORK=<scratch folder>
#         -DFILES="<name in the folder>=<source path>;..." -P make-zip.cmake
# The entries go in in the order given, each with the time EPOCH and the same permissions, and
# without directory entries (a directory given to tar would go in in the file system's order).
# Libarchive writes the builder's user and group ids (0 and 0 in CI): a build as another user
# differs in those bytes.
set(root ${WORK}/root)
file(REMOVE_RECURSE ${root})
set(entries)
foreach(pair ${FILES})
  string(FIND "${pair}" "=" at)
  string(SUBSTRING "${pair}" 0 ${at} name)
  math(EXPR after "${at} + 1")
  string(SUBSTRING "${pair}" ${after} -1 source)
  get_filename_component(dir ${root}/${TOP}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${source} ${root}/${TOP}/${name})
  file(CHMOD ${root}/${TOP}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND entries ${TOP}/${name})
endforeach()
# string(TIMESTAMP) takes its time from SOURCE_DATE_EPOCH; the zip's DOS times are local times.
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
set(ENV{TZ} UTC)
string(TIMESTAMP mtime "%Y-%m-%d %H:%M:%S UTC" UTC)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip "--mtime=${mtime}" --
                        ${entries}
                WORKING_DIRECTORY ${root} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not make ${ZIP}")
endif()
file(SHA256 ${ZIP} sha)
get_filename_component(zipName ${ZIP} NAME)
message("${zipName} SHA-256 ${sha}")
