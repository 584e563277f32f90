# The short kill -9 soak: about 30 kills of the game on a fresh folder, each
# followed by the checks of scripts/soak. Include after enable_testing().
add_test(NAME soak_short COMMAND ${CMAKE_SOURCE_DIR}/scripts/soak 30 ${CMAKE_BINARY_DIR})
set_tests_properties(soak_short PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE
                     ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
