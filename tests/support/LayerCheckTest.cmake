# Runs the layer check on a fixture tree and holds its verdict and messages to what is expected:
#   cmake -DCHECK=<CheckLayers.cmake> -DTREE=<dir> -DLAYERS=a,b,c -DEXPECT_FAIL=ON|OFF
#         -DEXPECT="first message|second message" -P LayerCheckTest.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${TREE} -DLAYERS=${LAYERS} -P ${CHECK}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
string(REGEX REPLACE "[ \t\r\n]+" " " flat "${out}")
if(EXPECT_FAIL AND result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree it should refuse:\n${out}")
elseif(NOT EXPECT_FAIL AND NOT result EQUAL 0)
  message(FATAL_ERROR "the check refused a clean tree:\n${out}")
endif()
string(REPLACE "|" ";" expected "${EXPECT}")
foreach(text ${expected})
  string(FIND "${flat}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing \"${text}\" in:\n${out}")
  endif()
endforeach()
