#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/defaults.h"
#include "gpu/clut.h"
#include "gpu/kernel.h"
#include "state/print.h"
#include "state/state.h"

namespace vantrell {
namespace impl {

// Renders the print table ("kernel_film_print_lut"): every entry of a 65³ identity table
// passed through the print curves of a set of print options into a second 65³ table.
class FilmPrintKernelProfile : public Kernel {
 public:
  static constexpr const char* kName = "kernel_film_print_lut";
  static constexpr std::uint64_t kTableSize = 65;

  // Arguments 2 to 7.
  struct Args {
    float exposure;
    bool print_film_emulation;
    float contrast;
    float print_density;
    float color_density;
    std::int32_t model;
    friend bool operator==(const Args&, const Args&) = default;
  };

  FilmPrintKernelProfile(QueueHandle queue, const Args& args,
                         bool wait_completed = kDefaultWaitCompleted,
                         std::string library_path = kDefaultLibraryPath);
  ~FilmPrintKernelProfile() override;

  // Renders the identity table's entries into the print table.
  void process() override;
  // Ignores its textures: the table is always rendered from the identity table.
  void process(Texture source, Texture destination) override;
  void setup(CommandEncoder& encoder) override;

  static Args args(const states::Print& print);

  Texture get_print_table() const { return print_lut_->get_texture(); }

 private:
  Args args_;
  std::shared_ptr<CLut> identity_lut_;
  std::shared_ptr<CLut> print_lut_;
};

}  // namespace impl

// The print step ("kernel_film_print"): the print table of the state's print options
// applied to the image with an opacity, eight pixels along a row per work item. The table
// comes from the process-wide print table cache (kernels/print_table_cache.h), looked up on
// every update and at the first run.
class FilmPrintKernel : public Kernel {
 public:
  static constexpr const char* kName = "kernel_film_print";
  static constexpr const char* kTableName = impl::FilmPrintKernelProfile::kName;

  // Arguments 2 and 3.
  struct Args {
    Texture table;
    float opacity;
  };

  FilmPrintKernel(QueueHandle queue, const State& state, Texture source, Texture destination,
                  bool wait_completed = kDefaultWaitCompleted,
                  std::string library_path = kDefaultLibraryPath);
  ~FilmPrintKernel() override;

  // Copies the state and looks its table up.
  void update(const State& state);
  // Looks the table up first when it has none.
  void process() override;
  using Kernel::process;
  void setup(CommandEncoder& encoder) override;
  std::vector<Texture> get_extra_inputs() const override { return {table_}; }
  int pixels_per_work_item() const override { return 8; }
  bool requires_textures() const override { return true; }

  static Args args(const states::Print& print, Texture table);

  // The print table in use; empty before the first update or run.
  const Texture& get_print_table() const { return table_; }

 private:
  void look_up_table();

  State state_;
  Texture table_;
};

}  // namespace vantrell
