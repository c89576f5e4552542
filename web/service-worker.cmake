# Writes the page's service worker, service-worker.js, from its template: the files it
# keeps, and a cache named after the project's version and a hash of those files as
# built, so that any changed build, even of the same version, reaches returning
# visitors (their browser installs a worker whose bytes differ).
#
#   cmake -DTEMPLATE=service-worker.js.in -DPAGE_DIR=page -DVERSION=1.2.3 \
#       -P service-worker.cmake -- index.html style.css ...
#
# The files are named relative to PAGE_DIR; the worker goes beside them.

foreach(variable TEMPLATE PAGE_DIR VERSION)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "service-worker.cmake needs -D${variable}=...")
    endif()
endforeach()

set(files)
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(index RANGE ${last})
    if(after_separator)
        list(APPEND files "${CMAKE_ARGV${index}}")
    elseif(CMAKE_ARGV${index} STREQUAL "--")
        set(after_separator TRUE)
    endif()
endforeach()
if(NOT files)
    message(FATAL_ERROR "service-worker.cmake: no files to keep (they follow --)")
endif()

# Each file's name and content hash on a line of its own, hashed in turn: a file renamed,
# added, dropped or changed gives another name.
set(listing "")
foreach(file ${files})
    if(NOT EXISTS "${PAGE_DIR}/${file}")
        message(FATAL_ERROR "service-worker.cmake: ${PAGE_DIR}/${file} is missing")
    endif()
    file(SHA256 "${PAGE_DIR}/${file}" file_hash)
    string(APPEND listing "${file_hash} ${file}\n")
endforeach()
string(SHA256 files_hash "${listing}")
# 64 bits of it tell builds apart.
string(SUBSTRING "${files_hash}" 0 16 files_hash)

set(PROJECT_VERSION "${VERSION}")
list(TRANSFORM files PREPEND "'")
list(TRANSFORM files APPEND "'")
list(JOIN files ", " cached_files)
configure_file("${TEMPLATE}" "${PAGE_DIR}/service-worker.js" @ONLY)
# configure_file leaves an unchanged file as it was: its time then says it is up to date.
file(TOUCH_NOCREATE "${PAGE_DIR}/service-worker.js")
