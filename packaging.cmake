# How Roadfarer installs as a desktop program (cmake --install) and packs as a .deb (cpack -G DEB).
set_target_properties(platform travel PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS platform travel LIBRARY DESTINATION ${ROADFARER_INSTALL_LIBDIR})

set(roadfarer_programs roadfarer roadfarer-initdb roadfarer-report roadfarer-receipt)
if(TARGET roadfarer-db)
    list(APPEND roadfarer_programs roadfarer-db)
endif()
install(TARGETS ${roadfarer_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(CPACK_PACKAGE_NAME roadfarer)
set(CPACK_PACKAGE_VENDOR "Mossferry Software Works")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Log of business trips and their costs, with printed expense reports")
set(CPACK_PACKAGE_DESCRIPTION "Roadfarer keeps the people who travel and each of their trips: dates, destination,\n\
odometer readings, mileage allowance and ten kinds of expense. It prints a one-page\n\
expense report per trip, a summary of all trips and a summary per traveller. The\n\
records live in one encrypted database in the user's own data folder.")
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
