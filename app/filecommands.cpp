#include "app/filecommands.h"

void LoadPointsCommand(MAINDLGMOD::T_QUELMARDLG& /*dialog*/) {}

void SaveGridCommand(MAINDLGMOD::T_QUELMARDLG& /*dialog*/) {}
