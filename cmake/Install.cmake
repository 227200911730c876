# Installation: the plug-in, implhost, the host libraries, the SDK headers and the ImplDeskHostSdk package.
include(CMakePackageConfigHelpers)

set(IMPLDESK_SDK_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/implDesk)
set(IMPLDESK_SDK_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ImplDeskHostSdk)

install(TARGETS qnfa qnlib EXPORT ImplDeskHostSdkTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${IMPLDESK_SDK_INCLUDEDIR})
install(EXPORT ImplDeskHostSdkTargets NAMESPACE ImplDesk:: DESTINATION ${IMPLDESK_SDK_CMAKEDIR})

foreach(target ImplDesk qnCommon qnSkin)
  if(TARGET ${target})
    install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET implhost)
  install(TARGETS implhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The SDK headers: every header of a directory except the private ones (*_p.h) and those that
# include a private header, directly or through another header.
function(impldesk_install_public_headers dir dest)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h)
  set(private)
  foreach(h ${headers})
    get_filename_component(name ${h} NAME)
    if(name MATCHES "_p\\.h$")
      list(APPEND private ${name})
    endif()
  endforeach()
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    foreach(h ${headers})
      get_filename_component(name ${h} NAME)
      if(name IN_LIST private)
        continue()
      endif()
      file(STRINGS ${h} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
      foreach(line ${includes})
        string(REGEX REPLACE ".*\"([^\"/]+)\".*" "\\1" included "${line}")
        if(included IN_LIST private)
          list(APPEND private ${name})
          set(changed TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  foreach(h ${headers})
    get_filename_component(name ${h} NAME)
    if(NOT name IN_LIST private)
      install(FILES ${h} DESTINATION ${IMPLDESK_SDK_INCLUDEDIR}/${dest})
    endif()
  endforeach()
endfunction()
impldesk_install_public_headers(${PROJECT_SOURCE_DIR}/src/hostsdk/qnfa qnfa)
impldesk_install_public_headers(${PROJECT_SOURCE_DIR}/src/hostsdk/qnlib qnlib)
impldesk_install_public_headers(${PROJECT_SOURCE_DIR}/src/data data)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ImplDeskHostSdkConfig.cmake.in
  ${CMAKE_BINARY_DIR}/cmake/ImplDeskHostSdkConfig.cmake
  INSTALL_DESTINATION ${IMPLDESK_SDK_CMAKEDIR}
  PATH_VARS CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/cmake/ImplDeskHostSdkConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
# The plug-in's file name as the platform gives it.
if(TARGET ImplDesk)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/cmake/ImplDeskHostSdkPlugin.cmake
       CONTENT "set(ImplDeskHostSdk_PLUGIN_NAME \"$<TARGET_FILE_NAME:ImplDesk>\")\n")
else()
  file(WRITE ${CMAKE_BINARY_DIR}/cmake/ImplDeskHostSdkPlugin.cmake "set(ImplDeskHostSdk_PLUGIN_NAME \"\")\n")
endif()
install(FILES ${CMAKE_BINARY_DIR}/cmake/ImplDeskHostSdkConfig.cmake
              ${CMAKE_BINARY_DIR}/cmake/ImplDeskHostSdkConfigVersion.cmake
              ${CMAKE_BINARY_DIR}/cmake/ImplDeskHostSdkPlugin.cmake
        DESTINATION ${IMPLDESK_SDK_CMAKEDIR})
