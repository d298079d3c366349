# The page's bytes, as the build made them: each file's and gzipped (level 9), the whole
# page's, which is what a first visit moves (the service worker keeps each file the page
# loaded and fetches the rest once), and the files the page loads to its first prompt.
# Written to OUTPUT, and its last two lines printed.
#   cmake -DPAGE=folder -DFILES=index.html,korvald.js,... -DFIRST=index.html,korvald.js,...
#         -DOUTPUT=page-bytes.txt -DWORK=dir -P this
cmake_policy(SET CMP0057 NEW)  # if(IN_LIST)
foreach(variable PAGE FILES FIRST OUTPUT WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "web_size.cmake needs -D${variable}=")
  endif()
endforeach()
string(REPLACE , ";" FILES "${FILES}")
string(REPLACE , ";" FIRST "${FIRST}")
file(MAKE_DIRECTORY ${WORK})
set(lines "")
set(all 0)
set(all_gzipped 0)
set(first 0)
set(first_gzipped 0)
foreach(name IN LISTS FILES)
  file(SIZE ${PAGE}/${name} bytes)
  file(ARCHIVE_CREATE OUTPUT ${WORK}/${name}.gz PATHS ${PAGE}/${name} FORMAT raw
       COMPRESSION GZip COMPRESSION_LEVEL 9)
  file(SIZE ${WORK}/${name}.gz gzipped)
  string(APPEND lines "${name} ${bytes} ${gzipped}\n")
  math(EXPR all "${all} + ${bytes}")
  math(EXPR all_gzipped "${all_gzipped} + ${gzipped}")
  if(name IN_LIST FIRST)
    math(EXPR first "${first} + ${bytes}")
    math(EXPR first_gzipped "${first_gzipped} + ${gzipped}")
  endif()
endforeach()
list(LENGTH FILES count)
list(JOIN FIRST ", " first_names)
set(summary "The page's ${count} files: ${all} bytes, ${all_gzipped} gzipped; a first visit moves each once.\nTo its first prompt it loads ${first_names}: ${first} bytes, ${first_gzipped} gzipped.")
file(WRITE ${OUTPUT} "${lines}${summary}\n")
message(STATUS "${summary}")
