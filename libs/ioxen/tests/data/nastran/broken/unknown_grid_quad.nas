BEGIN BULK
GRID           1              0.      0.      0.
CQUAD4         1       1       1       1       1
