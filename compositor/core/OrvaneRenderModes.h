#pragma once
// OrvaneRenderModes: the render settings the drawing window builds its
// render requests from.

class OrvaneRenderModes {
  public:
    OrvaneRenderModes(bool is_16_bps, bool is_colour, int quality, bool run_filters,
                      bool pg_quality)
        : m_is_16_bps(is_16_bps),
          m_is_colour(is_colour),
          m_quality(quality),
          m_run_filters(run_filters),
          m_pg_quality(pg_quality) {}
    OrvaneRenderModes(const OrvaneRenderModes&) = default;
    OrvaneRenderModes& operator=(const OrvaneRenderModes&) = default;

    bool inq_is_16_bps() const { return m_is_16_bps; }
    void set_is_16_bps(bool on) { m_is_16_bps = on; }
    bool inq_is_colour() const { return m_is_colour; }
    void set_is_colour(bool on) { m_is_colour = on; }
    // Render quality; 0 asks for the best resampling.
    int inq_quality() const { return m_quality; }
    void set_quality(int quality) { m_quality = quality; }
    bool inq_run_filters() const { return m_run_filters; }
    void set_run_filters(bool on) { m_run_filters = on; }
    // Whether Pigmora levels are drawn at their own (lower) quality.
    bool inq_pg_quality() const { return m_pg_quality; }
    void set_pg_quality(bool on) { m_pg_quality = on; }

    bool operator==(const OrvaneRenderModes&) const = default;

  private:
    bool m_is_16_bps;
    bool m_is_colour;
    int m_quality;
    bool m_run_filters;
    bool m_pg_quality;
};
