BEGIN BULK
GRID           1              0.      0.      0.
GRID           2              1.      0.      0.
CTRIA3         1       1       1       2       9
