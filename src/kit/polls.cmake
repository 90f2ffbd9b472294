# The home feed's polls and the in-app notification banners.
include_guard(GLOBAL)
target_sources(korva_kit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/home_poll_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_poll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_poll_art.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_poll_vote.cpp
  ${CMAKE_CURRENT_LIST_DIR}/notifications.cpp)
