$ a small plate with every card the reader knows
SOL 101
CEND
BEGIN BULK
$ANSA_COLOR;1000;PSHELL;1.0;0.0;0.0;1.0
$ansa_color;5;pshell;0;1;0;1
$ansa_color;1;pshell;0.5;0.5;0.5
$ansa_color;960;pshell;0.25;0.5;0.75;0.5
GRID           1              0.      0.      0.
GRID           2              1.      0.      0.
GRID           3              1.      1.      0.
GRID           4              0.      1.      0.
GRID*                  5                             2.0             0.0
*                  1.5-1
GRID           2              9.      9.      9.
CQUAD4         1      10       1       2       3       4
CTRIA3         2      20       2       5       3
CTRIA3         3      20       2       2       3
CQUAD4         4      30       1       2       3       3
CQUAD4         5      30       1       2       1       4
PSHELL        10       1    .125       2               3
             -.5      .5
PSHELL        10       7      9.       7               7
              0.      0.
ENDDATA
