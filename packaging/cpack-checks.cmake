# Read by CPack before it makes a package (CPACK_PROJECT_CONFIG_FILE). CPack's DEB generator only
# warns when dpkg-shlibdeps is missing and then writes a package that depends on none of the
# libraries the program links: here that is an error, as is a missing file(1), which it needs
# to find the programs among the installed files.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(MIRLOBO_SHLIBDEPS dpkg-shlibdeps)
  find_program(MIRLOBO_FILE file)
  if(NOT MIRLOBO_SHLIBDEPS OR NOT MIRLOBO_FILE)
    message(FATAL_ERROR "the Debian package needs dpkg-shlibdeps (Debian: dpkg-dev) and file (Debian: file) "
                        "to compute its dependencies: tools/dev setup installs them")
  endif()
endif()
