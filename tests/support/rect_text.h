// A rectangle as the tests print it when it is not the one they expect: "left,top right,bottom".
#pragma once
#include <windows.h>

#include <string>

inline std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}
