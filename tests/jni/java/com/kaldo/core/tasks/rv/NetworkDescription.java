package com.kaldo.core.tasks.rv;

import java.util.ArrayList;
import java.util.List;

/** What a network offers; the natives fill the fields (both lists made here). */
public class NetworkDescription {
  String mNetworkName;
  List<CostAttribute> mCostAttributes = new ArrayList<>();
  List<RestrictionAttribute> mRestrictionAttributes = new ArrayList<>();

  public NetworkDescription() {}

  public String getNetworkName() {
    return mNetworkName;
  }

  public List<CostAttribute> getCostAttributes() {
    return mCostAttributes;
  }

  public List<RestrictionAttribute> getRestrictionAttributes() {
    return mRestrictionAttributes;
  }
}
