"""Drawing kit behind tools/gen_art.py: a PNG writer, a signed-distance canvas,
and the makers of ball skins, world textures and UI sprites."""
