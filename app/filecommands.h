// The calculator's file commands: points loaded from and the grid saved to
// a delimited text file.
#pragma once

#include "app/maindlg.h"

// Button 1004 "从文件加载".
void LoadPointsCommand(MAINDLGMOD::T_QUELMARDLG& dialog);
// Button 1011 "保存到文件".
void SaveGridCommand(MAINDLGMOD::T_QUELMARDLG& dialog);
