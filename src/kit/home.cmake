# The home screen's builders: hero, games strip, news feed, social strip and side menu, with the
# polls and notifications they call (declared in home_poll.h and home_notifications.h).
include_guard(GLOBAL)
target_sources(korva_kit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/home_hero.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_cal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_news.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_social.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_menu.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/polls.cmake)
