# The home screen's builders: hero, games strip, news feed, social strip, side menu, and the
# provisional poll and notification stand-ins (replaced by their own implementations).
include_guard(GLOBAL)
target_sources(korva_kit PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/home_hero.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_cal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_news.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_social.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_poll_stub.cpp
  ${CMAKE_CURRENT_LIST_DIR}/home_notifications_stub.cpp)
