#pragma once
// ColPickCallBack: told after the reference window's pick tool made a
// colour current.

class ColPickCallBack {
  public:
    virtual ~ColPickCallBack() = default;
    virtual void colour_picked() = 0;
};
