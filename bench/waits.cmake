# The harness of user waits (bench/waits/README in bench/README.md): the real application
# under Xvfb, driven by a probe that sends real input and times the drawn result.
if(TARGET tabrix_records)
  add_executable(make_business ${CMAKE_CURRENT_LIST_DIR}/waits/make_business.cpp ${CMAKE_CURRENT_LIST_DIR}/UnevenBusiness.cpp)
  target_link_libraries(make_business PRIVATE tabrix_records SQLite::SQLite3)
endif()
find_package(X11 COMPONENTS Xtst Xdamage)
if(X11_FOUND AND X11_Xtst_FOUND AND X11_Xdamage_FOUND)
  add_executable(waits_probe ${CMAKE_CURRENT_LIST_DIR}/waits/waits_probe.cpp)
  target_link_libraries(waits_probe PRIVATE X11::X11 X11::Xtst X11::Xdamage Qt6::Gui)
endif()
if(TARGET tabrix_records)
  add_executable(waits_bare ${CMAKE_CURRENT_LIST_DIR}/waits/waits_bare.cpp)
  target_link_libraries(waits_bare PRIVATE tabrix_records SQLite::SQLite3 Qt6::Widgets)
endif()
# The harness itself, on a small business: every wait must draw, every window open and the
# pings be answered, so that a change of the windows that leaves its clicks astray is seen. Its
# phases are independent (each its own home and X server) and mostly wait for quiet screens, so
# each is a test of its own that runs beside the others.
find_program(WAITS_PYTHON python3)
find_program(WAITS_XVFB Xvfb)
if(TARGET waits_probe AND TARGET waits_bare AND TARGET make_business AND TARGET tabrix AND WAITS_PYTHON AND WAITS_XVFB
   AND TABRIX_TESTS)
  # "--sizes=" and "--preview=" give the empty value: an empty argument would be dropped.
  set(WAITS_NONE --sizes= --mail 0 --preview= --cancel 0 --move 0 --import 0)
  # Each ends within a minute on two cores beside other tests: the runs ended while they build
  # and while they deliver are two tests, and so are the viewer's waits and the move.
  set(WAITS_PHASES
      "Viewer|--sizes=300,--viewer-rounds,2"
      "Move|--sizes=300,--viewer,0,--move,2000,--export,0,--received,0"
      "MailAndPreview|--mail,20,--preview=200"
      "CancelsBuilding|--cancel,60,--cancel-moments=building"
      "CancelsDelivering|--cancel,60,--cancel-moments=delivering"
      "Import|--import,300,--import-moments,0")
  foreach(phase IN LISTS WAITS_PHASES)
    string(REPLACE "|" ";" parts "${phase}")
    string(REPLACE "," ";" parts "${parts}")
    list(POP_FRONT parts name)
    add_test(NAME WaitsHarness.${name}
             COMMAND ${WAITS_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/waits/waits.py --build ${CMAKE_BINARY_DIR} --runs 1
                     ${WAITS_NONE} ${parts} --check)
    # Its quiet periods (each launch waits for the window to settle) add up, longer on a small
    # machine beside other tests: each phase has a limit of its own above the suite's, and
    # starts early so that it runs beside the short tests.
    set_tests_properties(WaitsHarness.${name} PROPERTIES TIMEOUT 900 COST 5000)
  endforeach()
endif()
