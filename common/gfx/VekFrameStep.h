// The frame-step estimator of the transitions: the tick count is coarse next to the frame rate, so the
// progress measured between two changes of the measured target is spread over the frames drawn in
// between. Nothing moves until the target has changed twice. The position never runs ahead of twice the
// measured target (the pace the doubled step keeps when frames come evenly): after one slow frame the
// step is that frame's progress, and the fast frames that follow would otherwise end a slide at once.
#pragma once

class CVekFrameStep {
  public:
    // The position the next frame draws.
    int NextPosition() {
        Advance();
        return int(m_pos);
    }

    // After a frame is on the screen: the position due at the time elapsed so far.
    void Measure(double target) {
        Advance();
        if (m_last == 0.0 && target != 0.0) {
            m_last = target;
        }
        ++m_frames;
        if (m_last != target) {
            m_step = (target - m_last) / m_frames;
            m_frames = 0;
            m_last = target;
        }
    }

    double Step() const { return m_step; }

  private:
    void Advance() {
        m_pos += m_step;
        if (m_pos > 2.0 * m_last) {
            m_pos = 2.0 * m_last;
        }
    }

    double m_pos = 0.0;
    double m_step = 0.0;
    double m_last = 0.0;
    int m_frames = 0;
};
