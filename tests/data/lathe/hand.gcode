# hand-written program of the fixture
G0 X9 Z24
G0 X0 Z22
G1 X0 Z20 F0.1
G1 X3 Z20
G2 X5 Z10 R2
G4 P0.5
G0 X9 Z24
