#pragma once

#include <cstdint>

// Enumerations shared with the kernel library; the records store and write their numbers.

enum VNTR_StreamSpace_Type : std::int32_t {
  VNTR_Pass = -1,
  VNTR_ColorSpace = 0,
  VNTR_Camera = 30,
};

enum VNTR_BlendingMode : std::int32_t {
  VNTR_Normal = 0,
  VNTR_Luminosity = 1,
  VNTR_Color = 2,
  VNTR_Mix = 3,
  VNTR_Overlay = 4,
  VNTR_Min = 5,
  VNTR_Max = 6,
  VNTR_Add = 7,
  VNTR_Subtract = 8,
};

enum VNTR_PrintExposureModel : std::int32_t {
  VNTR_ContrastPrintModel = 100,
  VNTR_NormalPrintModel = 200,
};
