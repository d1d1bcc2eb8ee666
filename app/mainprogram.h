// The program's entry: prepares the kit, opens the hidden root window,
// switches on field-changed messages and runs the calculator dialog.
#pragma once

void MainProgram();
