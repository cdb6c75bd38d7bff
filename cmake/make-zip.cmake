# Makes the zip of the program folder, the same bytes from the same commit:
#   cmake -DCONTENTS=<zip-contents.cmake of the build> -DZIP=<zip> -DWORK=<scratch folder>
#         [-DREPLACE="<name in the folder>=<path>;..."] -P make-zip.cmake
# CONTENTS sets TOP (the folder name in the zip), EPOCH (seconds), ZIP_PROGRAM (Info-ZIP zip)
# and FILES ("<name in the folder>=<source path>;..."); REPLACE takes some entries from
# elsewhere (scripts/sign: the signed programs). The entries go in in the order of FILES, each
# with the time EPOCH and the same permissions, with no directory entries and no extra fields
# (zip -X -D). SHA256SUMS beside the zip names its SHA-256 as sha256sum -c reads it.
# Tried: cmake -E tar --format=zip --mtime: libarchive also writes each file's inode change time
# and the builder's user and group ids, which no option turns off, so two builds differed.
include(${CONTENTS})
set(root ${WORK}/root)
file(REMOVE_RECURSE ${root})
set(entries)
foreach(pair ${FILES})
  string(FIND "${pair}" "=" at)
  string(SUBSTRING "${pair}" 0 ${at} name)
  math(EXPR after "${at} + 1")
  string(SUBSTRING "${pair}" ${after} -1 source)
  string(LENGTH "${name}=" length)
  foreach(other ${REPLACE})
    string(SUBSTRING "${other}" 0 ${length} prefix)
    if(prefix STREQUAL "${name}=")
      string(SUBSTRING "${other}" ${length} -1 source)
    endif()
  endforeach()
  get_filename_component(dir ${root}/${TOP}/${name} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  file(COPY_FILE ${source} ${root}/${TOP}/${name})
  file(CHMOD ${root}/${TOP}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND entries ${TOP}/${name})
endforeach()
# The zip's DOS times are local times: UTC makes them the same for every builder.
set(ENV{TZ} UTC)
execute_process(COMMAND touch -d @${EPOCH} ${entries} WORKING_DIRECTORY ${root}
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not set the files' times")
endif()
file(REMOVE ${ZIP})
execute_process(COMMAND ${ZIP_PROGRAM} -q -X -D -9 ${ZIP} ${entries}
                WORKING_DIRECTORY ${root} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not make ${ZIP}")
endif()
file(SHA256 ${ZIP} sha)
get_filename_component(zipName ${ZIP} NAME)
get_filename_component(zipDir ${ZIP} DIRECTORY)
file(WRITE ${zipDir}/SHA256SUMS "${sha}  ${zipName}\n")
message("${zipName} SHA-256 ${sha}")
