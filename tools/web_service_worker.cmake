# Writes the page's service worker from its template: the cache it fills is named by the
# program's version and a digest of the files it keeps, so that any change to them, a new
# version or a rebuild of the same one, makes a new service worker and a new cache. Each
# file's own SHA-256 goes in too, for the worker to check what it caches. The worker is
# minified by esbuild on its way to the page.
#   cmake -DPAGE=folder -DTEMPLATE=sw.js.in -DVERSION=1.1.0 -DFILES=index.html,korvald.js,...
#         -DESBUILD=esbuild -DWORK=dir -P this
foreach(variable PAGE TEMPLATE VERSION FILES ESBUILD WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "web_service_worker.cmake needs -D${variable}=")
  endif()
endforeach()
string(REPLACE , ";" FILES "${FILES}")
set(digests "")
# The page's own address is index.html.
file(SHA256 ${PAGE}/index.html digest)
set(entries "\"./\": \"${digest}\"")
foreach(file IN LISTS FILES)
  file(SHA256 ${PAGE}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND entries ",\n  \"${file}\": \"${digest}\"")
endforeach()
string(SHA256 digest "${digests}")
string(SUBSTRING ${digest} 0 16 digest)
set(KORVALD_CACHE "korvald-${VERSION}-${digest}")
set(KORVALD_FILES "\n  ${entries}\n")
configure_file(${TEMPLATE} ${WORK}/sw.js @ONLY)
execute_process(COMMAND "${ESBUILD}" "${WORK}/sw.js" --minify --log-level=warning
                        "--outfile=${PAGE}/sw.js" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${TEMPLATE}: esbuild could not minify the service worker")
endif()
