# The timeline as the audio cutter sets it up, with a known content: the widget tests' fixture,
# which the export benchmark builds on too (with or without the tests).
add_library(timeline_fixture STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TimelineFixture.cpp ${CMAKE_CURRENT_LIST_DIR}/TimelineFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/TimelineSnapshot.cpp ${CMAKE_CURRENT_LIST_DIR}/TimelineSnapshot.h)
target_link_libraries(timeline_fixture PUBLIC timeline)
target_include_directories(timeline_fixture PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
