# Records a scripted session (a weapon picked from the menu, drag throws, key presses, a wheel
# zoom, an impact on one chunk, a stamp), plays the recording back and compares the two reports
# byte for byte. Run with -DGAME=<voidcarver> -DSCENARIO=<file> -DSESSION=<script> -DOUT=<folder>.
file(MAKE_DIRECTORY ${OUT})
set(rec ${OUT}/session_replay.json)
file(REMOVE ${rec} ${OUT}/recorded_report.json ${OUT}/replayed_report.json)
execute_process(COMMAND ${GAME} --headless --frames 200 --scenario ${SCENARIO} --script ${SESSION}
                        --record ${rec} --report ${OUT}/recorded_report.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the recorded run failed (${rc}):\n${out}\n${err}")
endif()
# Played from another folder: the replay finds its scenario in the assets on its own.
execute_process(COMMAND ${GAME} --headless --script ${rec} --report ${OUT}/replayed_report.json
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "ran 200 frames")
  message(FATAL_ERROR "the replay did not run the recorded 200 frames:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/recorded_report.json ${OUT}/replayed_report.json
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the replay's report differs from the recorded session's")
endif()
file(READ ${OUT}/recorded_report.json report)
file(READ ${rec} replay)
# Equal reports of a session where nothing happened would prove little.
foreach(want [=["weaponUses": [1-9]]=] [=["impacts": [1-9]]=] [=["Meteor": 1]=])
  if(NOT report MATCHES "${want}")
    message(FATAL_ERROR "the session's report lacks ${want}")
  endif()
endforeach()
foreach(want [=["type": ?"keydown"]=] [=["type": ?"wheel"]=] [=["type": ?"down"]=] [=["stamp":]=] [=["chunk": ?"Terra1"]=]
             [=["scenario": ?"scenarios/test.json"]=] [=["seed": ?12345]=])
  if(NOT replay MATCHES "${want}")
    message(FATAL_ERROR "the replay lacks ${want}")
  endif()
endforeach()
