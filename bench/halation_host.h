#pragma once

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/all_cores.h"
#include "bench/host_image.h"
#include "bench/opencv_blur.h"
#include "framework/shaders/shared/convolve.h"
#include "framework/shaders/shared/halation.h"
#include "framework/shaders/shared/resample.h"
#include "gpu/kernels/gaussian_table.h"
#include "kernels/halation.h"

// The halation as the device runs it without smoothing (HalationKernel::prepare and its layer), each pass an
// all-core host loop of the shared maths on RGBA float images, the blurs in OpenCV on every core at the
// device's tables. Only the red and green channels are blurred: the others weigh 1 at the centre.
namespace vantrell::bench {

inline vntr_float4* row4(cv::Mat& m, int y) { return reinterpret_cast<vntr_float4*>(m.ptr<float>(y)); }
inline const vntr_float4* row4(const cv::Mat& m, int y) {
  return reinterpret_cast<const vntr_float4*>(m.ptr<float>(y));
}

// Where a pixel of an axis samples a source axis bilinearly: the texel at or before its position and the next,
// both clamped, and the fraction between them (vntr_sample_bilinear's).
struct LinearTap {
  int first, next;
  float f;
};

// Where a pixel of an axis samples a source axis bicubically: four clamped texels and their Catmull-Rom weights
// (vntr_sample_cubic's).
struct CubicTap {
  int index[4];
  float weight[4];
};

inline std::vector<LinearTap> linear_taps(int size, int source) {
  std::vector<LinearTap> taps(static_cast<std::size_t>(size));
  for (int x = 0; x < size; ++x) {
    const float p = vntr_resample_position(x, size, source);
    const float base = std::floor(p);
    const int i = int(base);
    taps[std::size_t(x)] = {std::clamp(i, 0, source - 1), std::clamp(i + 1, 0, source - 1), p - base};
  }
  return taps;
}

inline std::vector<CubicTap> cubic_taps(int size, int source) {
  std::vector<CubicTap> taps(static_cast<std::size_t>(size));
  for (int x = 0; x < size; ++x) {
    const float p = vntr_resample_position(x, size, source);
    const int first = int(std::floor(p)) - 1;
    CubicTap& t = taps[std::size_t(x)];
    for (int i = 0; i < 4; ++i) {
      t.index[i] = std::clamp(first + i, 0, source - 1);
      t.weight[i] = vntr_cubic_weight(p - float(first + i), 0);
    }
  }
  return taps;
}

// The bilinear sample between two source rows at column tap x, rows blended last.
inline vntr_float4 bilinear(const vntr_float4* top, const vntr_float4* bottom, const LinearTap& x, float fy) {
  return lerp4(lerp4(top[x.first], top[x.next], x.f), lerp4(bottom[x.first], bottom[x.next], x.f), fy);
}

inline void add_scaled(vntr_float4& sum, float w, const vntr_float4& t) {
  sum.x += w * t.x;
  sum.y += w * t.y;
  sum.z += w * t.z;
  sum.w += w * t.w;
}

class HostHalation {
 public:
  // For a frame of fw x fh; the blur tables are cut at the device's accuracy.
  HostHalation(const HalationKernel::Args& a, int fw, int fh, float accuracy)
      : a_(a),
        w_(int(a.work.width)),
        h_(int(a.work.height)),
        fw_(fw),
        fh_(fh),
        work_xs_(linear_taps(w_, fw)),
        work_ys_(linear_taps(h_, fh)),
        frame_xs_(linear_taps(fw, w_)),
        frame_ys_(linear_taps(fh, h_)),
        cubic_xs_(cubic_taps(w_, fw)),
        cubic_ys_(cubic_taps(h_, fh)),
        resampled_(h_, w_, CV_32FC4),
        halation_(h_, w_, CV_32FC4),
        mask_(h_, w_, CV_32FC4),
        rows_done_(h_, w_, CV_32F),
        dilation_(cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * a.dilation + 1, 2 * a.dilation + 1))) {
    for (int c = 0; c < 2; ++c) {
      first_[c] = gaussian_blur_table(a.radius[std::size_t(c)], accuracy);
      second_[c] = gaussian_blur_table(a.second_radius[std::size_t(c)], accuracy);
      plane_[c].create(h_, w_, CV_32F);
      blurred_[c].create(h_, w_, CV_32F);
    }
  }

  // The halation of `source` (fh x fw RGBA floats) into `out` of the same size.
  void run(const cv::Mat& source, cv::Mat& out) {
    const float low = a_.low, high = a_.high;
    resample_bilinear(source, resampled_, [](const vntr_float4& c) { return c; });
    resample_bilinear(source, mask_, [=](const vntr_float4& c) { return vntr_halation_mask(c, low, high); });
    cv::dilate(mask_, mask_, dilation_, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
    log_blur(mask_, a_.first, first_);
    parallel_strips(std::size_t(h_), [&](std::size_t begin, std::size_t end) {
      for (int y = int(begin); y < int(end); ++y) {
        const vntr_float4* in = row4(resampled_, y);
        vntr_float4* o = row4(halation_, y);
        for (int x = 0; x < w_; ++x) o[x] = vntr_halation_contrast(in[x], low);
      }
    });
    log_blur(halation_, a_.first, first_);
    log_blur(halation_, a_.second, second_);
    resample_bicubic(source, resampled_);
    layer(source, out);
  }

 private:
  template <class Op>
  void resample_bilinear(const cv::Mat& source, cv::Mat& out, const Op& op) {
    parallel_strips(std::size_t(h_), [&](std::size_t begin, std::size_t end) {
      for (int y = int(begin); y < int(end); ++y) {
        const LinearTap& ty = work_ys_[std::size_t(y)];
        const vntr_float4 *top = row4(source, ty.first), *bottom = row4(source, ty.next);
        vntr_float4* o = row4(out, y);
        for (int x = 0; x < w_; ++x) o[x] = op(bilinear(top, bottom, work_xs_[std::size_t(x)], ty.f));
      }
    });
  }

  void resample_bicubic(const cv::Mat& source, cv::Mat& out) {
    parallel_strips(std::size_t(h_), [&](std::size_t begin, std::size_t end) {
      for (int y = int(begin); y < int(end); ++y) {
        const CubicTap& ty = cubic_ys_[std::size_t(y)];
        const vntr_float4* rows[4];
        for (int j = 0; j < 4; ++j) rows[j] = row4(source, ty.index[j]);
        vntr_float4* o = row4(out, y);
        for (int x = 0; x < w_; ++x) {
          const CubicTap& tx = cubic_xs_[std::size_t(x)];
          vntr_float4 sum{0.0f, 0.0f, 0.0f, 0.0f};
          for (int j = 0; j < 4; ++j) {
            vntr_float4 row{0.0f, 0.0f, 0.0f, 0.0f};
            for (int i = 0; i < 4; ++i) add_scaled(row, tx.weight[i], rows[j][tx.index[i]]);
            add_scaled(sum, ty.weight[j], row);
          }
          o[x] = sum;
        }
      }
    });
  }

  // The red and green channels of `image` transformed forward, blurred by their tables and transformed back.
  void log_blur(cv::Mat& image, const ChannelTransform& t, const GaussianTable (&tables)[2]) {
    const std::int32_t forward = t.split_direction(), inverse = t.join_direction();
    parallel_strips(std::size_t(h_), [&](std::size_t begin, std::size_t end) {
      for (int y = int(begin); y < int(end); ++y) {
        const vntr_float4* in = row4(image, y);
        float *r = plane_[0].ptr<float>(y), *g = plane_[1].ptr<float>(y);
        for (int x = 0; x < w_; ++x) {
          r[x] = vntr_channel_transform(in[x].x, t.type, forward, t.slope[0], t.offset[0]);
          g[x] = vntr_channel_transform(in[x].y, t.type, forward, t.slope[1], t.offset[1]);
        }
      }
    });
    for (int c = 0; c < 2; ++c) {
      const cv::Mat weights(1, tables[c].taps(), CV_32F, const_cast<float*>(tables[c].weights.data()));
      opencv_blur(plane_[c], rows_done_, blurred_[c], weights);
    }
    parallel_strips(std::size_t(h_), [&](std::size_t begin, std::size_t end) {
      for (int y = int(begin); y < int(end); ++y) {
        vntr_float4* o = row4(image, y);
        const float *r = blurred_[0].ptr<float>(y), *g = blurred_[1].ptr<float>(y);
        for (int x = 0; x < w_; ++x) {
          o[x].x = vntr_channel_transform(r[x], t.type, inverse, t.slope[0], t.offset[0]);
          o[x].y = vntr_channel_transform(g[x], t.type, inverse, t.slope[1], t.offset[1]);
        }
      }
    });
  }

  // The full-size pass: the working images read bilinearly at each pixel's relative position, no overscan mask.
  void layer(const cv::Mat& source, cv::Mat& out) const {
    const HalationKernel::LayerArgs& l = a_.layer;
    const vntr_float4 one{1.0f, 1.0f, 1.0f, 1.0f};
    parallel_strips(std::size_t(fh_), [&](std::size_t begin, std::size_t end) {
      for (int y = int(begin); y < int(end); ++y) {
        const LinearTap& ty = frame_ys_[std::size_t(y)];
        const vntr_float4 *rt = row4(resampled_, ty.first), *rb = row4(resampled_, ty.next);
        const vntr_float4 *wt = row4(halation_, ty.first), *wb = row4(halation_, ty.next);
        const vntr_float4 *mt = row4(mask_, ty.first), *mb = row4(mask_, ty.next);
        const vntr_float4* s = row4(source, y);
        vntr_float4* o = row4(out, y);
        for (int x = 0; x < fw_; ++x) {
          const LinearTap& tx = frame_xs_[std::size_t(x)];
          o[x] = vntr_halation_layer(s[x], bilinear(rt, rb, tx, ty.f), bilinear(wt, wb, tx, ty.f),
                                     bilinear(mt, mb, tx, ty.f), one, l.mask_mode, l.impact, l.scattering,
                                     l.scattering_amp, l.defringe);
        }
      }
    });
  }

  HalationKernel::Args a_;
  int w_, h_, fw_, fh_;
  std::vector<LinearTap> work_xs_, work_ys_, frame_xs_, frame_ys_;
  std::vector<CubicTap> cubic_xs_, cubic_ys_;
  cv::Mat resampled_, halation_, mask_, rows_done_, dilation_;
  cv::Mat plane_[2], blurred_[2];
  GaussianTable first_[2], second_[2];
};

}  // namespace vantrell::bench
