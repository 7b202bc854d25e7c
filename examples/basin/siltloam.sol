Soil Loess silt loam
 Soil Name: Loess silt loam
 Soil Hydrologic Group: B
 Maximum rooting depth [mm]:     1500.00
 Porosity fraction from which anions are excluded: 0.500
 Crack volume potential of soil: 0.100
 Layer values from column 28:
 Depth [mm]:                     200.00      500.00     1000.00     1500.00
 Bulk Density Moist [g/cc]:        1.35        1.42        1.48        1.52
 Ave. AW Incl. Rock Frag  :       0.210       0.200       0.180       0.160
 Ksat. (est.) [mm/hr]     :       14.00        9.00        6.00        4.50
 Organic Carbon [weight %]:        2.00        0.90        0.40        0.20
 Clay [weight %]          :       20.00       26.00       24.00       20.00
 Silt [weight %]          :       68.00       62.00       62.00       64.00
 Sand [weight %]          :       12.00       12.00       14.00       16.00
 Rock Fragments [vol. %]  :        0.00        0.00        1.00        2.00
 Soil Albedo (Moist)      :        0.13
 Erosion K                :       0.370
