# How Roadfarer installs as a desktop program (cmake --install) and packs as a .deb (cpack -G DEB).
set_target_properties(platform travel PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS platform travel LIBRARY DESTINATION ${ROADFARER_INSTALL_LIBDIR})

set(roadfarer_programs roadfarer roadfarer-initdb roadfarer-report roadfarer-receipt)
if(TARGET roadfarer-db)
    list(APPEND roadfarer_programs roadfarer-db)
endif()
install(TARGETS ${roadfarer_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# A stripped install (as the package makes) also drops the compilers' notes, as Debian's own
# packages do.
set(installed_binaries ${roadfarer_programs})
list(TRANSFORM installed_binaries PREPEND ${CMAKE_INSTALL_BINDIR}/)
list(APPEND installed_binaries ${ROADFARER_INSTALL_LIBDIR}/libplatform.so ${ROADFARER_INSTALL_LIBDIR}/libtravel.so)
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(file ${installed_binaries})
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

# The manual pages and the changelog installed compressed, the copyright as Debian's format has it.
set(packaged_docs)
function(roadfarer_gzip source target)
    add_custom_command(OUTPUT ${target}
                       COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${source} ${target}
                       DEPENDS ${source} VERBATIM)
    set(packaged_docs ${packaged_docs} ${target} PARENT_SCOPE)
endfunction()
set(man_pages roadfarer roadfarer-initdb roadfarer-report roadfarer-receipt)
if(TARGET roadfarer-db)
    list(APPEND man_pages roadfarer-db)
endif()
foreach(page IN LISTS man_pages)
    roadfarer_gzip(${CMAKE_SOURCE_DIR}/resources/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
roadfarer_gzip(${CMAKE_SOURCE_DIR}/resources/debian/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_target(packaged_docs ALL DEPENDS ${packaged_docs})
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz resources/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/roadfarer)
install(FILES resources/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME roadfarer)

set(CPACK_PACKAGE_NAME roadfarer)
set(CPACK_PACKAGE_VENDOR "Mossferry Software Works")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Log of business trips and their costs, with printed expense reports")
# Debian shows the description as it stands: lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "Roadfarer keeps the people who travel and each of their trips: dates,\n\
destination, odometer readings, mileage allowance and ten kinds of expense.\n\
It prints a one-page expense report per trip, a summary of all trips and a\n\
summary per traveller. The records live in one encrypted database in the\n\
user's own data folder.")
set(CPACK_PACKAGE_CONTACT "Mossferry Software Works <roadfarer@mossferry.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the programs link decide the dependencies; the fonts stand in for Arial, and the
# image plugins (loaded by Qt, so no linked library names them) read WebP and TIFF receipts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own two libraries are private (no shlibs file); dpkg-shlibdeps finds them where they were built.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${ROADFARER_PROGRAM_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-image-formats-plugins")
include(CPack)
