Soil Sandy outwash
 Soil Name: Sandy outwash
 Soil Hydrologic Group: A
 Maximum rooting depth [mm]:     1800.00
 Porosity fraction from which anions are excluded: 0.500
 Crack volume potential of soil: 0.050
 Layer values from column 28:
 Depth [mm]:                     150.00      400.00      800.00     1200.00     1800.00
 Bulk Density Moist [g/cc]:        1.45        1.52        1.58        1.62        1.65
 Ave. AW Incl. Rock Frag  :       0.130       0.120       0.100       0.080       0.070
 Ksat. (est.) [mm/hr]     :       45.00       38.00       32.00       40.00       55.00
 Organic Carbon [weight %]:        1.40        0.70        0.30        0.15        0.10
 Clay [weight %]          :       12.00       14.00       12.00        8.00        6.00
 Silt [weight %]          :       25.00       22.00       18.00       14.00       10.00
 Sand [weight %]          :       63.00       64.00       70.00       78.00       84.00
 Rock Fragments [vol. %]  :        2.00        3.00        5.00        8.00       12.00
 Soil Albedo (Moist)      :        0.16
 Erosion K                :       0.220
