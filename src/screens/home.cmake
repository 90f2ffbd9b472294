# The home screen and its registration.
include_guard(GLOBAL)
target_sources(korva_screens PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scene_HomeV2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/register_home.cpp)
