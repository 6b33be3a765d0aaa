#include "platform/qt/popup_menu.h"
