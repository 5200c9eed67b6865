#include "platform/splinelib/tests/CurveFixtures.h"

void make_ease_in_out(Fairing* curve) {
    curve->create_empty_cps(2);
    curve->inq_control_point(0)->set_second_handle(Vector2(0.5, 0));
    FairingCP* end = curve->inq_control_point(1);
    end->set_position(Vector2(1, 1));
    end->set_first_handle(Vector2(0.5, 1));
    end->set_second_handle(Vector2(1, 1));
}

void make_overshoot(Fairing* curve) {
    curve->create_empty_cps(2);
    curve->inq_control_point(0)->set_second_handle(Vector2(0.3, 1.6));
    FairingCP* end = curve->inq_control_point(1);
    end->set_position(Vector2(1, 1));
    end->set_first_handle(Vector2(0.6, 1.3));
    end->set_second_handle(Vector2(1, 1));
}

void make_three_point(Fairing* curve) {
    curve->create_empty_cps(3);
    curve->inq_control_point(0)->set_second_handle(Vector2(0.1, 0.4));
    FairingCP* mid = curve->inq_control_point(1);
    mid->set_position(Vector2(0.5, 0.8));
    mid->set_first_handle(Vector2(0.35, 0.75));
    mid->set_second_handle(Vector2(0.7, 0.85));
    FairingCP* end = curve->inq_control_point(2);
    end->set_position(Vector2(1, 1));
    end->set_first_handle(Vector2(0.9, 1));
    end->set_second_handle(Vector2(1, 1));
}
