# cmake -DBUILD_DIR=... -DWORK_DIR=... -DCONSUMER_DIR=... -DGENERATOR=... [-DCXX_FLAGS=... -DEXE_LINKER_FLAGS=...]
#       -P RunInstallTest.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: ok")
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(f include/implDesk/qnfa/ServiceProvider.h include/implDesk/qnlib/Application.h
          include/implDesk/data/Recordset.h)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB_RECURSE private_headers ${prefix}/include/*_p.h)
if(private_headers)
  message(FATAL_ERROR "private headers installed: ${private_headers}")
endif()
file(GLOB implhost ${prefix}/bin/implhost*)
if(NOT implhost)
  message(FATAL_ERROR "implhost not installed")
endif()

run("configure outside host" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix}
    "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}")
run("build outside host" ${CMAKE_COMMAND} --build ${WORK_DIR}/consumer)
file(GLOB consumer ${WORK_DIR}/consumer/outside_host ${WORK_DIR}/consumer/*/outside_host.exe
     ${WORK_DIR}/consumer/outside_host.exe)
list(GET consumer 0 consumer)
run("run outside host" ${consumer})
if(NOT last_output MATCHES "outside host: ok")
  message(FATAL_ERROR "unexpected output: ${last_output}")
endif()
# The installed reference host finds its libraries and the plug-in from its prefix too.
execute_process(COMMAND ${prefix}/bin/implhost --db ${WORK_DIR}/demo.sqlite --config ${WORK_DIR}/implhost.ini
                        --screenshot ${WORK_DIR}/shots
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed implhost failed (${rc}):\n${out}\n${err}")
endif()
foreach(shot zzgs.png kmsx.png)
  if(NOT EXISTS ${WORK_DIR}/shots/${shot})
    message(FATAL_ERROR "installed implhost made no ${shot} (${rc}):\n${out}\n${err}")
  endif()
endforeach()
message(STATUS "run installed implhost: ok")
