$BEGIN BULK
GRID           1              0.      0.      0.
