// The program's resources: the calculator dialog 101, the grid's column
// template 102, their extension data and the icons.
#pragma once

// Registers every resource with the kit; call it before the first dialog is
// loaded. Registering again replaces the earlier registration.
void RegisterQuelmarResources();
