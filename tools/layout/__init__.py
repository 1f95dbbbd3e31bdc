# The layout tool's shared parts: a scene under construction (scene.py), the art it places
# (art.py), the builders every stage uses (pieces.py), the checks a layout must pass
# (checks.py), and one module of layout data per stage (stage2.py, ...).
