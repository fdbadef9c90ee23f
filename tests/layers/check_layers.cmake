# The one-way arrows between the source folders, checked on every include:
#   global  -> its own files, Qt Core, the C++ and C libraries (and SimpleIni,
#              the settings file's reader)
#   page    -> its own files, global/, Qt Core, the C++ and C libraries
#   web     -> its own files, page/, global/ (and Qt, the engine)
#   ui      -> not main/, editors/, app/, tools/, web/, page/
#   editors -> not main/, app/, tools/ (they hand their results to the main
#              window, which applies them)
#   tools   -> not main/, editors/, ui/, app/
#
# cmake -DSOURCE_DIR=<src> -DQTCORE_DIR=<Qt Core's include folder>
#       "-DCXX_INCLUDE_DIRS=<the compiler's include folders>" -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# The Qt Core layers: the folders each may include.
set(core_folders_global global)
set(core_folders_page global page)
# The others: the folders each may not include.
set(forbidden_web main editors app tools ui)
set(forbidden_ui main editors app tools web page)
set(forbidden_editors main app tools)
set(forbidden_tools main editors ui app)

# The C library as ISO C and POSIX define it, and glibc's sys/file.h (flock).
set(c_headers
    aio.h arpa/inet.h assert.h complex.h cpio.h ctype.h dirent.h dlfcn.h errno.h fcntl.h
    fenv.h float.h fmtmsg.h fnmatch.h ftw.h glob.h grp.h iconv.h inttypes.h iso646.h
    langinfo.h libgen.h limits.h locale.h math.h monetary.h mqueue.h ndbm.h net/if.h netdb.h
    netinet/in.h netinet/tcp.h nl_types.h poll.h pthread.h pwd.h regex.h sched.h search.h
    semaphore.h setjmp.h signal.h spawn.h stdalign.h stdarg.h stdatomic.h stdbool.h stddef.h
    stdint.h stdio.h stdlib.h stdnoreturn.h string.h strings.h sys/ipc.h sys/mman.h sys/msg.h
    sys/file.h sys/resource.h sys/select.h sys/sem.h sys/shm.h sys/socket.h sys/stat.h sys/statvfs.h
    sys/time.h sys/times.h sys/types.h sys/uio.h sys/un.h sys/utsname.h sys/wait.h syslog.h
    tar.h termios.h tgmath.h threads.h time.h uchar.h ulimit.h unistd.h utime.h utmpx.h
    wchar.h wctype.h wordexp.h)
# Third-party headers the data layer is built on by design.
set(libraries_global SimpleIni.h)
set(libraries_page "")

# The C++ library: the extensionless headers of the compiler's own C++ folder.
set(cxx_headers "")
foreach(dir IN LISTS CXX_INCLUDE_DIRS)
    if(dir MATCHES "/c\\+\\+/[0-9.]+$")
        file(GLOB names RELATIVE "${dir}" "${dir}/*")
        list(APPEND cxx_headers ${names})
    endif()
endforeach()
if(NOT cxx_headers)
    message(FATAL_ERROR "No C++ library headers among: ${CXX_INCLUDE_DIRS}")
endif()

set(violations "")

function(check_core file folders libraries)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            set(header "${CMAKE_MATCH_1}")
            string(REGEX REPLACE "/.*" "" folder "${header}")
            if(NOT header MATCHES "/" OR NOT folder IN_LIST folders)
                list(APPEND violations "${file}: ${header}")
            endif()
        elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            set(header "${CMAKE_MATCH_1}")
            string(REGEX REPLACE "^QtCore/" "" qt_name "${header}")
            if(EXISTS "${QTCORE_DIR}/${qt_name}" AND NOT IS_DIRECTORY "${QTCORE_DIR}/${qt_name}")
            elseif(NOT header MATCHES "\\." AND header IN_LIST cxx_headers)
            elseif(header IN_LIST c_headers OR header IN_LIST libraries)
            else()
                list(APPEND violations "${file}: <${header}>")
            endif()
        endif()
    endforeach()
    set(violations "${violations}" PARENT_SCOPE)
endfunction()

function(check_layer file forbidden)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        if(line MATCHES "\"([^/\"]+)/")
            if(CMAKE_MATCH_1 IN_LIST forbidden)
                string(REGEX MATCH "\"[^\"]+\"" header "${line}")
                list(APPEND violations "${file}: ${header}")
            endif()
        endif()
    endforeach()
    set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(layer global page)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(file IN LISTS files)
        check_core("${file}" "${core_folders_${layer}}" "${libraries_${layer}}")
    endforeach()
endforeach()
foreach(layer web ui editors tools)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(file IN LISTS files)
        check_layer("${file}" "${forbidden_${layer}}")
    endforeach()
endforeach()

if(violations)
    list(JOIN violations "\n  " text)
    message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
message(STATUS "The layers hold.")
