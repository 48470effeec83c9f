# cmake -DIN=<animal.json.in> -DOUT=<folder> -DATLAS=<atlas path> -DCOUNT=<levels> -P make_models.cmake
# Writes one model template per animal level: OUT/animal_1.json ... OUT/animal_COUNT.json.
# The body of the model is turned so that, on a unit standing at the board's angle (20, 30, 10),
# its picture faces the board camera.
file(MAKE_DIRECTORY ${OUT})
foreach(LEVEL RANGE 1 ${COUNT})
  configure_file(${IN} ${OUT}/animal_${LEVEL}.json @ONLY)
endforeach()
